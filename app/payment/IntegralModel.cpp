#include "payment/IntegralModel.h"
