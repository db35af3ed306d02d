#include "model/BookListenModel.h"
