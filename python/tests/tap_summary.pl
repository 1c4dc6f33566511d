#!/usr/bin/perl
# Reads a TAP stream on standard input with TAP::Parser and prints, as one
# JSON document, what a CI server would take from it: the version, the plan,
# the counts, every test point with its YAML diagnostics, and any parse error.
use strict;
use warnings;
use JSON::PP;
use TAP::Parser;

my $tap = do { local $/; <STDIN> };
utf8::decode($tap) or die "the TAP stream is no UTF-8\n";
my $parser = TAP::Parser->new({ tap => $tap });
my @tests;
while (my $result = $parser->next) {
    if ($result->is_test) {
        push @tests, { number => $result->number + 0, ok => $result->is_ok ? JSON::PP::true : JSON::PP::false,
                       description => $result->description };
    } elsif ($result->is_yaml) {
        die "a YAML block before any test point\n" unless @tests;
        $tests[-1]{yaml} = $result->data;
    }
}
print JSON::PP->new->utf8->canonical->encode({
    version => $parser->version + 0,
    plan => $parser->plan,
    skip_all => $parser->skip_all ? $parser->skip_all : JSON::PP::false,
    tests_run => $parser->tests_run + 0,
    passed => scalar($parser->passed) + 0,
    failed => scalar($parser->failed) + 0,
    parse_errors => [$parser->parse_errors],
    tests => \@tests,
}), "\n";
