/*
 * Tests how TvlxXMLDocument unloads items marked unloadable and reads them back. UnloadItem writes
 * an item's children to a temporary stream and keeps only its attributes and an offset, and
 * LoadItem reads the children back from that offset. The fixture gives each test its own temporary
 * folder, and BuildPages supplies a small tree of pages. The cases check the following: only
 * changed items are written again, saving and reloading round-trip unloaded items, a document
 * loaded partially leaves its pages unloaded until asked, and file errors leave no stray files
 * behind.
 */
#include "template/xml_test_util.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vl {
namespace {

namespace fs = std::filesystem;

const std::string Header = test::XmlHeader;

// A folder of its own for each test, removed afterwards.
class XMLPartialLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep runs and tests in separate folders.
        FDir = fs::temp_directory_path() /
               ("vl_xml_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run under the same name are removed before the folder is made.
        fs::remove_all(FDir);
        fs::create_directories(FDir);
    }
    void TearDown() override { fs::remove_all(FDir); }

    // Counts entries directly inside the test's folder, to show what stays on disk.
    size_t FilesInDir() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(FDir), {}));
    }

    // preparedreport(page0..pageN, each unloadable with a few objects).
    static void BuildPages(TvlxXMLItem& root, int pages)
    {
        root.SetName(u"preparedreport");
        for (int p = 0; p < pages; ++p) {
            auto& page = root.Add(u"page" + IntToStr(p));
            page.SetAttribute(u"n", IntToStr(p));
            // Only pages are unloadable; their objects are not, as LeavesOtherItemsAlone relies
            // on.
            page.SetUnloadable(true);
            for (int i = 0; i < 3; ++i) {
                auto& object = page.Add(u"m" + IntToStr(i));
                // The angle brackets check escaping across unloading; Dump shows them as &#60; and
                // &#62;.
                object.SetAttribute(u"x", u"<page " + IntToStr(p) + u">");
                object.Add(u"deep").SetAttribute(u"y", IntToStr(i));
            }
        }
    }

    fs::path FDir;
};

TEST_F(XMLPartialLoading, UnloadsAndLoadsItemsBack)
{
    TvlxXMLDocument doc;
    doc.SetTempDir(FDir.string());
    BuildPages(doc.Root(), 4);
    const std::string whole = test::Dump(doc.Root());
    const std::string saved = test::SaveToBytes(doc);

    // Unloaded out of order; page 1 stays loaded with all its children.
    for (int p : {2, 0, 3})
        doc.UnloadItem(doc.Root()[p]);
    EXPECT_EQ(test::Dump(doc.Root()),
              R"(preparedreport(page0{n="0"},page1{n="1"}(m0{x="&#60;page 1&#62;"}(deep{y="0"}),)"
              R"(m1{x="&#60;page 1&#62;"}(deep{y="1"}),m2{x="&#60;page 1&#62;"}(deep{y="2"})),)"
              R"(page2{n="2"},page3{n="3"}))");
    EXPECT_FALSE(doc.Root()[0].Loaded());
    // Page 2 went out first, so its copy sits earlier in the stream than page 3's.
    EXPECT_LT(doc.Root()[2].Offset(), doc.Root()[3].Offset());
    // The temporary file has no name in the folder, so nothing can be left behind.
    EXPECT_EQ(FilesInDir(), 0u);

    // Saving reads unloaded items back for the moment it writes them.
    EXPECT_EQ(test::SaveToBytes(doc), saved);
    // Saving puts the item back as unloaded afterwards.
    EXPECT_FALSE(doc.Root()[2].Loaded());

    // Reading back in yet another order restores the tree exactly.
    for (int p : {3, 0, 2})
        doc.LoadItem(doc.Root()[p]);
    EXPECT_EQ(test::Dump(doc.Root()), whole);
    EXPECT_TRUE(doc.Root()[2].Loaded());

    // Unloading again appends a fresh copy that reads back the same.
    doc.Root()[2][0].SetAttribute(u"x", u"changed");
    doc.UnloadItem(doc.Root()[2]);
    doc.LoadItem(doc.Root()[2]);
    EXPECT_EQ(doc.Root()[2][0].Attribute(u"x"), u"changed");
}

// An item read back and unloaded unchanged keeps the copy it came from; any change below it,
// however deep, makes unloading write a fresh copy that reads back with the change.
TEST_F(XMLPartialLoading, WritesAgainOnlyWhatChanged)
{
    const struct
    {
        const char* Name;
        void (*Change)(TvlxXMLItem& page);
        const char* After; // the page's first object, read back
    } cases[] = {
        {"unchanged", [](TvlxXMLItem&) {}, R"(m0{x="&#60;page 1&#62;"}(deep{y="0"}))"},
        {"attribute of a grandchild",
         [](TvlxXMLItem& page) { page[0][0].SetAttribute(u"y", u"7"); },
         R"(m0{x="&#60;page 1&#62;"}(deep{y="7"}))"},
        {"text of a child",
         [](TvlxXMLItem& page) { page[0].SetText(u"x=\"t\""); },
         R"(m0{x="t"}(deep{y="0"}))"},
        {"name of a grandchild",
         [](TvlxXMLItem& page) { page[0][0].SetName(u"deeper"); },
         R"(m0{x="&#60;page 1&#62;"}(deeper{y="0"}))"},
        {"grandchild added",
         [](TvlxXMLItem& page) { page[0].Add(u"more"); },
         R"(m0{x="&#60;page 1&#62;"}(deep{y="0"},more))"},
        {"grandchild deleted",
         [](TvlxXMLItem& page) { page[0].Delete(0); },
         R"(m0{x="&#60;page 1&#62;"})"},
        {"attribute deleted",
         [](TvlxXMLItem& page) { page[0].DeleteProp(u"x"); },
         R"(m0(deep{y="0"}))"},
        {"child moved to another parent",
         [](TvlxXMLItem& page) { page[1].AddItem(page[0][0]); },
         R"(m0{x="&#60;page 1&#62;"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TvlxXMLDocument doc;
        doc.SetTempDir(FDir.string());
        BuildPages(doc.Root(), 2);
        TvlxXMLItem& page = doc.Root()[1];
        doc.UnloadItem(page);
        const int64_t first = page.Offset();
        doc.LoadItem(page);
        c.Change(page);
        doc.UnloadItem(page);
        // An equal offset means the first copy was reused; any change must give a new one.
        EXPECT_EQ(page.Offset() == first, std::string(c.Name) == "unchanged");
        doc.LoadItem(page);
        // In the move case the first object comes back without its child, so AddItem took the item
        // from its old parent.
        EXPECT_EQ(test::Dump(page[0]), c.After);
    }
}

TEST_F(XMLPartialLoading, LeavesOtherItemsAlone)
{
    TvlxXMLDocument doc;
    BuildPages(doc.Root(), 2);
    auto& plain = doc.Root()[0][0];
    doc.UnloadItem(plain); // not unloadable
    EXPECT_EQ(plain.Count(), 1);
    doc.LoadItem(doc.Root()[1]); // loaded already: nothing to read
    EXPECT_EQ(doc.Root()[1].Count(), 3);
}

TEST_F(XMLPartialLoading, UnloadsItemsThatHoldUnloadedItems)
{
    TvlxXMLDocument doc;
    BuildPages(doc.Root(), 1);
    auto& page = doc.Root()[0];
    auto& inner = page.Add(u"inner");
    inner.SetUnloadable(true);
    inner.Add(u"leaf").SetAttribute(u"z", u"1");
    // The inner item goes out first, so the page is unloaded while holding an unloaded item.
    doc.UnloadItem(inner);
    doc.UnloadItem(page);
    doc.LoadItem(page);
    // The three objects from BuildPages plus the inner item.
    ASSERT_EQ(page.Count(), 4);
    // Read back as a whole, the inner item came with its children.
    EXPECT_EQ(test::Dump(page[3]), "inner(leaf{z=\"1\"})");
}

TEST_F(XMLPartialLoading, ReadsUnloadedItemsFromTheLoadedStream)
{
    TvlxXMLDocument source;
    BuildPages(source.Root(), 3);
    source.SetAutoIndent(true);
    // The stream stays alive for the whole test, since unloaded pages are read from it on demand.
    MemoryStream stream(test::SaveToBytes(source));

    TvlxXMLDocument doc;
    // With true, the unloadable pages come back unloaded, with no children.
    doc.LoadFromStream(stream, true);
    ASSERT_EQ(doc.Root().Count(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_FALSE(doc.Root()[p].Loaded());
        EXPECT_EQ(doc.Root()[p].Count(), 0);
    }
    doc.LoadItem(doc.Root()[1]);
    EXPECT_EQ(test::Dump(doc.Root()[1]), test::Dump(source.Root()[1]));
    // Saved again, unloaded and loaded items alike come out as they went in.
    doc.SetAutoIndent(true);
    // Auto-indent matches the source's, so the bytes can be compared as they are.
    EXPECT_EQ(test::SaveToBytes(doc), stream.Bytes());
}

TEST_F(XMLPartialLoading, SavesAndLoadsFiles)
{
    const std::string fileName = (FDir / "report.fp3").string();
    {
        // A stale file at the target name, which saving must replace.
        std::ofstream old(fileName);
        old << "an older file";
    }
    TvlxXMLDocument doc;
    BuildPages(doc.Root(), 3);
    const std::string whole = test::Dump(doc.Root());
    doc.SaveToFile(fileName);
    // Saving leaves no .tmp file beside the target.
    EXPECT_FALSE(fs::exists(fileName + ".tmp"));
    EXPECT_EQ(FilesInDir(), 1u);
    // Loaded back partially from the file it wrote.
    EXPECT_FALSE(doc.Root()[0].Loaded());
    for (int p = 0; p < 3; ++p)
        doc.LoadItem(doc.Root()[p]);
    EXPECT_EQ(test::Dump(doc.Root()), whole);

    TvlxXMLDocument other;
    // A second document opening the same file reads page 2 the same way.
    other.LoadFromFile(fileName);
    other.LoadItem(other.Root()[2]);
    EXPECT_EQ(test::Dump(other.Root()[2]), test::Dump(doc.Root()[2]));
}

TEST_F(XMLPartialLoading, FileErrorsLeaveNothingBehind)
{
    TvlxXMLDocument doc;
    // A missing file throws EFOpenError, malformed XML TvlxInvalidXMLException, and a save into a
    // missing folder EFCreateError.
    EXPECT_THROW(doc.LoadFromFile((FDir / "missing.xml").string()), EFOpenError);

    const std::string bad = (FDir / "bad.xml").string();
    {
        std::ofstream out(bad);
        out << Header << "<a><b></a>";
    }
    EXPECT_THROW(doc.LoadFromFile(bad), TvlxInvalidXMLException);

    BuildPages(doc.Root(), 1);
    EXPECT_THROW(doc.SaveToFile((FDir / "no_such_folder" / "x.xml").string()), EFCreateError);
    EXPECT_EQ(FilesInDir(), 1u); // bad.xml only
}

TEST_F(XMLPartialLoading, FallsBackToTheSystemFolderWithoutATempDir)
{
    TvlxXMLDocument doc;
    doc.SetTempDir((FDir / "does_not_exist").string());
    BuildPages(doc.Root(), 2);
    // The temp dir names a folder that does not exist; unloading still works, and the folder is
    // not created.
    doc.UnloadItem(doc.Root()[1]);
    doc.LoadItem(doc.Root()[1]);
    EXPECT_EQ(doc.Root()[1].Count(), 3);
    EXPECT_FALSE(fs::exists(FDir / "does_not_exist"));
}

TEST_F(XMLPartialLoading, ClearDropsTheTemporaryStream)
{
    TvlxXMLDocument doc;
    BuildPages(doc.Root(), 2);
    doc.UnloadItem(doc.Root()[0]);
    // Clear empties the root and drops the stream holding page 0's copy.
    doc.Clear();
    EXPECT_EQ(doc.Root().Count(), 0);
    // A new page unloads into a fresh temporary file.
    BuildPages(doc.Root(), 1);
    doc.UnloadItem(doc.Root()[0]);
    // Reading back works, so the new page's copy went into the fresh stream.
    doc.LoadItem(doc.Root()[0]);
    EXPECT_EQ(doc.Root()[0].Count(), 3);
}

} // namespace
} // namespace vl
