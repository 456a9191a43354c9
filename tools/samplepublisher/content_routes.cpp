#include "content_routes.h"

#include "samplepublisher.h"

void registerContentRoutes(SamplePublisher &publisher)
{
    (void)publisher;
}
