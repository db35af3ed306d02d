#include "news/ReviewModel.h"
