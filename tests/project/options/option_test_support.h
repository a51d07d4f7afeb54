#pragma once

#include "project/options/base_options.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <iosfwd>
#include <memory>

// A new object of the registered option class ClassName with its factory
// defaults and help loaded; nullptr when the class is unknown.
std::unique_ptr<TBaseOptions> MakeLoadedOptions(const QString& ClassName);

// The published properties of Object in order, each as "Name=value":
// ordinals as numbers, texts as they are.
QStringList PublishedValues(const TPersistent& Object);

// One registered option class whose defaults and help the shared tests
// check; each option family's test instantiates OptionDefaultsTest with its
// classes. The defaults themselves are pinned by the golden option files.
struct TOptionDefaultsCase {
    const char* ClassName;
};

void PrintTo(const TOptionDefaultsCase& Case, std::ostream* os);

class OptionDefaultsTest : public ::testing::TestWithParam<TOptionDefaultsCase> {};

std::string OptionDefaultsCaseName(const ::testing::TestParamInfo<TOptionDefaultsCase>& Info);
