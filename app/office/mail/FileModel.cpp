#include "office/mail/FileModel.h"
