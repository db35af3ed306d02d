#include "account/RoleModel.h"
