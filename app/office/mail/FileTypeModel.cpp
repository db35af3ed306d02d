#include "office/mail/FileTypeModel.h"
