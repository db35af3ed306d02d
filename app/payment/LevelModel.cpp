#include "payment/LevelModel.h"
