#include "books/ChapterModel.h"
