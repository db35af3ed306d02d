#include "model/ContentModel.h"
