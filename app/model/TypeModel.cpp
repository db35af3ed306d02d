#include "model/TypeModel.h"
