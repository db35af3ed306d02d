#include "model/ChapterModel.h"
