#include "model/SectionModel.h"
