#include "moneytocn.h"
