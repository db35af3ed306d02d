#include "news/ArticleModel.h"
