#include "pictureimport.h"
