#include "inputdialog.h"
