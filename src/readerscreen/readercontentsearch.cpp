#include "readerscreen/readercontentsearch.h"

#include "readerscreen/vitrinreadercontentsearch.h"

namespace {
struct Provider {
    ReaderContentSearch::Factory factory;
    ReaderContentSearch::EngineRelease release;
};

Provider &provider()
{
    static Provider p;
    return p;
}
} // namespace

void ReaderContentSearch::setProvider(Factory factory, EngineRelease releaseEngine)
{
    provider().factory = std::move(factory);
    provider().release = std::move(releaseEngine);
}

ReaderContentSearch *ReaderContentSearch::create(QWidget *screen)
{
    return provider().factory ? provider().factory(screen) : new VitrinReaderContentSearch(screen);
}

void ReaderContentSearch::releaseEngine()
{
    if (provider().factory) {
        if (provider().release)
            provider().release();
        return;
    }
    VitrinSearchEngine::destroy();
}

ReaderContentSearch::ReaderContentSearch(QObject *parent)
    : QObject(parent)
{}

ReaderContentSearch::~ReaderContentSearch() = default;
