#include "news/SectionModel.h"
