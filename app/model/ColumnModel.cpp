#include "model/ColumnModel.h"
