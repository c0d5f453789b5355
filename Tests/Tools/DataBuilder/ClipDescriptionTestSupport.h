#pragma once

#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tools/DataBuilder/AnimationClipDescription.h"
#include "Tools/DataBuilder/DataDescriptionParser.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Applies the fields of a clip asset's description (its lines below "asset AnimationClip", which
// is line 1) to new clips, with float curves of MeshRenderer (class 23) and of the script
// VektuDemo.Spinner (class 114, script 5) only.
class ClipDescriptionTest : public ClipTest
{
protected:
    // The mistakes as "line: what"; *stored takes the fields left to the stored-field editor.
    std::vector<std::string> Apply(AnimationClip& clip, const std::string& fieldLines,
                                   std::vector<FieldAssignment>* stored = nullptr)
    {
        DataDescription description;
        std::vector<std::string> errors;
        EXPECT_TRUE(DataDescriptionParser::Parse("asset AnimationClip \"Test\"\n" + fieldLines,
                                                 "test", &description, &errors))
            << (errors.empty() ? "" : errors[0]);
        if (description.assets.empty())
            return errors;
        AnimationClipDescription::Errors mistakes;
        const std::vector<FieldAssignment> rest = AnimationClipDescription::Apply(
            description.assets[0].fields, clip, &Resolve, &mistakes);
        if (stored != nullptr)
            *stored = rest;
        for (const auto& [line, what] : mistakes)
            errors.push_back(std::to_string(line) + ": " + what);
        return errors;
    }

private:
    static bool Resolve(const std::string& className, const std::string&, int* classID,
                        PPtr<MonoScript>* script, std::string* error)
    {
        if (className == "MeshRenderer")
            *classID = 23;
        else if (className == "VektuDemo.Spinner")
        {
            *classID = 114;
            *script = PPtr<MonoScript>(5);
        }
        else
        {
            *error = "no class " + className;
            return false;
        }
        return true;
    }
};
