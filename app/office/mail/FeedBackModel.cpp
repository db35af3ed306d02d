#include "office/mail/FeedBackModel.h"
