#include "news/AreasModel.h"
