#include "teaching/ContentModel.h"
