// Built with the include roots of dialogs/: the same header is found.
#include "dialogs/print_dialog.h"
