/*
 * Defines the logging category object that the header's declaration refers to.
 */
#include "articles/articleslog.h"

Q_LOGGING_CATEGORY(lcArticles, "calvise.articles")
