#!/usr/bin/env bash
# Fails, naming each place, when co_await stands inside the condition of an if, while, for or
# switch: GCC 12 can end the awaited task too early there and the game crashes at start-up.
# Await as a statement of its own and test the result after it (CONTRIBUTING.md, References).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h' | xargs -0 perl -0777 -ne '
    my $src = $_;
    # Comments and literals blanked out, their line breaks kept, so that line numbers hold.
    $src =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27}{
        my $m = $&; $m =~ s/[^\n]/ /g; $m }gse;
    # The name of the operator is no await.
    $src =~ s{\boperator\s*co_await\b}{ my $m = $&; $m =~ s/[^\n]/ /g; $m }ge;
    while ($src =~ /\b(if|while|for|switch)\s*(?:constexpr\s*)?(\((?:[^()]++|(?2))*\))/g) {
        my ($keyword, $condition, $at) = ($1, $2, $-[0]);
        next unless $condition =~ /\bco_await\b/;
        my $line = 1 + (substr($src, 0, $at) =~ tr/\n//);
        print STDERR "$ARGV:$line: co_await inside the condition of $keyword\n";
        $failed = 1;
    }
    END { exit($failed ? 1 : 0) }
' || { echo "await as a statement of its own, then test its result" >&2; exit 1; }
