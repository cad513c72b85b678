#pragma once
// Shared set-up of the page tests: a document with the default Workbench (4 m by 3 m at
// 100 pixels per metre), metres, hertz, seconds and degrees, and a view core over it.

#include "dialogs/generalpage.h"
#include "model/viewcore.h"
#include "model/wavedoc.h"
#include "objects/registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

/// A document, its view core and a message sink for the objects under edit.
class PagesTest : public ::testing::Test {
protected:
    PagesTest() : doc(WaveObjectFactory()), view(&doc) {
        view.m_pMessages = &viewMessages;
        doc.SetView(&view);
    }

    /// An object of class T attached to the view.
    template <class T> std::unique_ptr<T> Make() {
        auto object = std::make_unique<T>();
        object->m_pView = &view;
        return object;
    }

    /// Types every (id, text) pair into page and runs the checks.
    static void Type(GeneralPage& page, const std::vector<std::pair<int, std::string>>& texts) {
        for (const auto& [id, text] : texts) {
            ASSERT_NE(page.FindEdit(id), nullptr) << "no edit " << id;
            page.SetText(id, text);
        }
        page.RunChecks();
    }

    CWaveDoc doc;
    CViewCore view;
    CollectingMessageSink viewMessages;
    CollectingMessageSink messages;
};
