#include "payment/TransformDetailModel.h"
