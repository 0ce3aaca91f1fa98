/*
 * Defines both hook tables; ResetDesignHooks replaces each with an empty table.
 */
#include "model/designhooks.h"

DesignToolHooks DesignHooks;
ShellHooks Shell;

void ResetDesignHooks()
{
    DesignHooks = DesignToolHooks{};
    Shell = ShellHooks{};
}
