#include "model/AreasModel.h"
