#pragma once
// Builds a realistic map through the engine and the node controls, as
// importers and editing would: on each sheet a few central topics, trees
// branching 2 to 8 ways down to 8 levels placed by the importers' rules,
// some collapsed branches, notes on one topic in ten, icons and web links
// here and there, and link lines and topic links on one topic in a hundred
// (topic links also across sheets).

#include <QString>

#include <functional>

class TORBGraphicFrame;

struct TMapGeneratorOptions
{
    int Topics = 1000;
    int Sheets = 1;
    unsigned Seed = 1;
};

class TMapGenerator
{
public:
    explicit TMapGenerator(const TMapGeneratorOptions &options);
    // newSheet makes and registers a sheet of the document.
    void Fill(const std::function<TORBGraphicFrame *(const QString &caption)> &newSheet);

private:
    TMapGeneratorOptions m_options;
};
