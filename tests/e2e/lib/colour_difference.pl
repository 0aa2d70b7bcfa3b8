# Mean absolute difference per channel, in 8-bit levels, between two raw RGB24
# pictures of the same size, over the pixels lit in the first (any channel at
# 32 or more): a reference still against a decoded video frame.
# Usage: perl colour_difference.pl REFERENCE.rgb OTHER.rgb
# Prints "R G B LIT_PIXELS".
use strict;
use warnings;

my ($reference_file, $other_file) = @ARGV;
local $/;
open my $in, '<:raw', $reference_file or die "$reference_file: $!";
my $reference = <$in>;
open $in, '<:raw', $other_file or die "$other_file: $!";
my $other = <$in>;
length $reference == length $other or die "the pictures differ in size";

my @sum = (0, 0, 0);
my $lit = 0;
# One 1024-pixel row at a time keeps the unpacked lists small.
for (my $at = 0; $at < length $reference; $at += 3072) {
    my @r = unpack 'C*', substr($reference, $at, 3072);
    my @o = unpack 'C*', substr($other, $at, 3072);
    for (my $i = 0; $i < @r; $i += 3) {
        next if $r[$i] < 32 && $r[$i + 1] < 32 && $r[$i + 2] < 32;
        ++$lit;
        $sum[$_] += abs($r[$i + $_] - $o[$i + $_]) for 0 .. 2;
    }
}
printf "%.2f %.2f %.2f %d\n", (map { $lit ? $_ / $lit : 0 } @sum), $lit;
