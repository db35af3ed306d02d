#include "teaching/ReadArticleState.h"
