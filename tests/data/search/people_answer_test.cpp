// Reading the metadata service's people answer: what is kept, what is skipped, what fails.

#include "data/metadata/metadata_json.h"
#include "data/search/search_rules.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PeopleAnswer, KeepsValidPeopleUpToEight)
{
    QByteArray body = R"({"people":[
        {"id":0,"name":"Zero"},
        {"id":1,"name":"   "},
        {"id":"2","name":"Text id"},
        {"id":3.5,"name":"Fraction"},
        {"id":4,"name":"Jane Lane","profileUrl":"https://image.tmdb.org/t/p/w185/abc.jpg","department":"Acting",
         "knownFor":["One",2,"Two","Three","Four"]},
        {"id":5,"name":"Bad Image","profileUrl":"https://evil.example.com/p.jpg","department":7},
        "not an object",)";
    for (int id = 6; id <= 13; ++id)
        body += "{\"id\":" + QByteArray::number(id) + ",\"name\":\"P" + QByteArray::number(id) + "\"},";
    body.chop(1);
    body += "]}";
    const auto people = SearchRules::parsePeople(body);
    ASSERT_EQ(people.size(), 8u);
    EXPECT_EQ(people[0], (PersonResult{4, u"Jane Lane"_s, u"https://image.tmdb.org/t/p/w185/abc.jpg"_s, u"Acting"_s,
                                       QStringList{u"One"_s, u"Two"_s, u"Three"_s}}));
    EXPECT_EQ(people[1], (PersonResult{5, u"Bad Image"_s, std::nullopt, std::nullopt, {}}));
    EXPECT_EQ(people[7].id, 11); // the ninth valid person (12) and after are dropped
}

TEST(PeopleAnswer, AnythingButAPeopleListFails)
{
    for (const char* body : {"", "[]", "{}", R"({"people":{}})", R"({"results":[]})", "{\"people\":["})
        EXPECT_THROW(SearchRules::parsePeople(QByteArray(body)), MetadataFormatError) << body;
    EXPECT_TRUE(SearchRules::parsePeople(QByteArray(R"({"people":[]})")).empty());
}

} // namespace
