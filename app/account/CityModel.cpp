#include "account/CityModel.h"
