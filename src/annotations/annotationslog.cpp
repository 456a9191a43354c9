#include "annotations/annotationslog.h"

Q_LOGGING_CATEGORY(lcAnnotations, "calvise.annotations")
