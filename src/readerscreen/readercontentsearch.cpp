/*
 * Holds the one replaceable factory for the content search and falls back to the real
 * implementation while it is empty. A replacement affects later create calls only; objects already
 * made stay.
 */
#include "readerscreen/readercontentsearch.h"

#include "readerscreen/vitrinreadercontentsearch.h"

namespace {
ReaderContentSearch::Factory &provider()
{
    static ReaderContentSearch::Factory factory;
    return factory;
}
} // namespace

void ReaderContentSearch::setProvider(Factory factory) { provider() = std::move(factory); }

ReaderContentSearch *ReaderContentSearch::create(QWidget *screen)
{
    return provider() ? provider()(screen) : new VitrinReaderContentSearch(screen);
}

ReaderContentSearch::ReaderContentSearch(QObject *parent)
    : QObject(parent)
{}

ReaderContentSearch::~ReaderContentSearch() = default;
