#include "news/ImageNewsModel.h"
