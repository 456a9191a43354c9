#pragma once

class SamplePublisher;

// The content web service's routes (catalogue, issue descriptors, packages,
// pages, covers, extras, ...). Called once by SamplePublisher::start().
void registerContentRoutes(SamplePublisher &publisher);
