#include "numbering.h"
