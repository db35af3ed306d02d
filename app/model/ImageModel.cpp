#include "model/ImageModel.h"
