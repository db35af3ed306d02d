#include "office/mail/MessageModel.h"
