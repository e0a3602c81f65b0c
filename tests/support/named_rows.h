#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The rows of a table of cases, each with a `name` member: a table of them is a
// testing::TestWithParam<Named<Row>>, and its INSTANTIATE_TEST_SUITE_P ends in RowName(). Each
// test is then named after its row, and test lists and failures show that name instead of the
// row's bytes. The rows themselves are written as plain Row values.
template <typename Row>
concept RowWithName = requires(const Row& row) {
    std::string_view(row.name);
};

template <RowWithName Row> struct Named : Row {
    Named(Row row) : Row(std::move(row)) {}

    friend void PrintTo(const Named& row, std::ostream* os) { *os << row.name; }
};

// Rows kept in a vector, for testing::ValuesIn.
template <RowWithName Row> std::vector<Named<Row>> NamedRows(const std::vector<Row>& rows) {
    return {rows.begin(), rows.end()};
}

struct RowName {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Named<Row>>& info) const {
        return std::string(info.param.name);
    }
};
