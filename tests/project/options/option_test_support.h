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

// The names of the help entries in order, headings marked with "#".
QStringList HelpNames(const TBaseOptions& Options);

// What a new object of one option class holds after LoadDefaults: its
// published options in order with their factory values (as
// PublishedValues gives them) and its help entries in order (as HelpNames).
// Each option family's test instantiates OptionDefaultsTest with its classes.
struct TOptionDefaultsCase {
    const char* ClassName;
    QStringList Published;
    QStringList Help;
};

void PrintTo(const TOptionDefaultsCase& Case, std::ostream* os);

class OptionDefaultsTest : public ::testing::TestWithParam<TOptionDefaultsCase> {};

std::string OptionDefaultsCaseName(const ::testing::TestParamInfo<TOptionDefaultsCase>& Info);
