#include "account/OrganizaModel.h"
