// Built with the include roots of cam/: a dialog header must not be found.
#include "dialogs/print_dialog.h"
