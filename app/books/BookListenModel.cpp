#include "books/BookListenModel.h"
