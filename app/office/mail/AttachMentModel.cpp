#include "office/mail/AttachMentModel.h"
