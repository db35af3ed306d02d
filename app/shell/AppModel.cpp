#include "shell/AppModel.h"
