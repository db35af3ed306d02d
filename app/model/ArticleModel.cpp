#include "model/ArticleModel.h"
