#include "office/mail/GroupModel.h"
