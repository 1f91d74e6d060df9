#!/usr/bin/perl
# The tree's figures, read off the sources of the program's modules (every
# module folder but lib/tool, which the program does not link):
#   - View methods defined outside view/
#   - lines of view/view.h
#   - global records of calls upward (a struct of function pointers only,
#     at namespace scope) and single global function pointers (those that
#     return a pointer, `T* (*name)(...)` and `const T* (*name)(...)`, too)
#   - mutable globals at namespace scope (file statics and static members
#     included, and pointers to const such as `const X* name`, which can be
#     pointed elsewhere; constants, function-local statics and declarations
#     not)
#   - functions longer than 150 lines, each named with its file and length
#
#   perl scripts/figures.pl [--list] [TOP]
#
# --list also names every global counted. Comments, strings and character
# literals are blanked before the braces are matched, so the counts follow
# the code, not its remarks. Prints "name: value" lines.
use strict;
use warnings;

my $list = 0;
if (@ARGV && $ARGV[0] eq '--list') { $list = 1; shift @ARGV; }
my $top = shift(@ARGV) // '.';
chdir $top or die "cannot enter $top: $!\n";

my @modules = qw(lib lib/coi lib/fileset lib/tool settings text search view bookmarks editor app setup);
my $longest = 150;

sub read_file {
  my ($path) = @_;
  open(my $fh, '<', $path) or die "cannot read $path: $!\n";
  local $/;
  my $text = <$fh>;
  close $fh;
  return $text;
}

# Blanks comments, string and character literals and preprocessor lines,
# keeping every newline, so that line numbers stay.
sub blank_noise {
  my ($s) = @_;
  my $out = '';
  my $n = length $s;
  my $i = 0;
  my $line_start = 1;
  while ($i < $n) {
    my $c = substr($s, $i, 1);
    my $d = $i + 1 < $n ? substr($s, $i + 1, 1) : '';
    if ($line_start && $c =~ /[ \t]/) { $out .= $c; $i++; next; }
    if ($line_start && $c eq '#') {
      # a preprocessor line, with its continuations
      while ($i < $n) {
        my $e = substr($s, $i, 1);
        if ($e eq "\\" && substr($s, $i + 1, 1) eq "\n") { $out .= " \n"; $i += 2; next; }
        last if $e eq "\n";
        $out .= ' '; $i++;
      }
      next;
    }
    $line_start = 0;
    if ($c eq '/' && $d eq '/') {
      while ($i < $n && substr($s, $i, 1) ne "\n") { $out .= ' '; $i++; }
      next;
    }
    if ($c eq '/' && $d eq '*') {
      $out .= '  '; $i += 2;
      while ($i < $n && !(substr($s, $i, 1) eq '*' && substr($s, $i + 1, 1) eq '/')) {
        $out .= substr($s, $i, 1) eq "\n" ? "\n" : ' '; $i++;
      }
      $out .= '  '; $i += 2;
      next;
    }
    if ($c eq 'R' && $d eq '"' && ($i == 0 || substr($s, $i - 1, 1) !~ /\w/)) {
      my $j = index($s, '(', $i);
      my $delim = substr($s, $i + 2, $j - $i - 2);
      my $end = index($s, ")$delim\"", $j);
      my $body = substr($s, $i, $end + length($delim) + 2 - $i);
      $body =~ s/[^\n]/ /g;
      $out .= 'R""' . substr($body, 3);
      $i = $end + length($delim) + 2;
      next;
    }
    if ($c eq '"' || ($c eq "'" && ($i == 0 || substr($s, $i - 1, 1) !~ /[0-9A-Fa-f]/))) {
      my $q = $c;
      $out .= $q; $i++;
      while ($i < $n && substr($s, $i, 1) ne $q) {
        if (substr($s, $i, 1) eq "\\") { $out .= '  '; $i += 2; next; }
        $out .= substr($s, $i, 1) eq "\n" ? "\n" : ' '; $i++;
      }
      $out .= $q; $i++;
      next;
    }
    $line_start = 1 if $c eq "\n";
    $out .= $c; $i++;
  }
  return $out;
}

my (@files);
for my $m (@modules) {
  opendir(my $dh, $m) or next;
  push @files, map { "$m/$_" } sort grep { /\.(cpp|h)$/ } readdir $dh;
  closedir $dh;
}

my %parsed;
for my $f (@files) { $parsed{$f} = blank_noise(read_file($f)); }

# Structs that hold only function pointers: the records of calls upward.
my %hook_types;
for my $f (@files) {
  my $s = $parsed{$f};
  while ($s =~ /\bstruct\s+(\w+)\s*\{/g) {
    my $name = $1;
    my $start = pos($s);
    my $depth = 1;
    my $j = $start;
    while ($j < length($s) && $depth > 0) {
      my $c = substr($s, $j, 1);
      $depth++ if $c eq '{';
      $depth-- if $c eq '}';
      $j++;
    }
    my $body = substr($s, $start, $j - 1 - $start);
    my @members = grep { /\S/ } split /;/, $body;
    next unless @members;
    my $calls = grep { /\(\s*\*\s*\w+\s*\)\s*\(/ } @members;
    my $pointers = grep { /\(\s*\*\s*\w+\s*\)\s*\(/ || /\*\s*\w+\s*$/ } @members;
    $hook_types{$name} = 1 if $calls > 0 && $pointers == @members;
  }
}

# Names of function pointer types (typedef or using).
my %pointer_types;
for my $f (@files) {
  my $s = $parsed{$f};
  $pointer_types{$1} = 1 while $s =~ /\btypedef\b[^;{}]*\(\s*\*\s*(\w+)\s*\)\s*\(/g;
  $pointer_types{$1} = 1 while $s =~ /\busing\s+(\w+)\s*=[^;{}]*\(\s*\*\s*\)\s*\(/g;
}

my $outside = 0;
my @outside_list;
my @long;
my (@mutable, @hook_records, @pointers);

for my $f (@files) {
  my $s = $parsed{$f};
  my @lines = split /\n/, $s, -1;
  # Walk the text statement by statement at namespace and class level,
  # matching braces; a brace after a parameter list opens a function body.
  my @scope = ('ns');      # ns, class, body, init
  my $stmt = '';
  my $stmt_line = 1;
  my $line = 1;
  my $body_start = 0;
  my $body_name = '';
  my $body_depth = 0;
  my $len = length $s;
  for (my $i = 0; $i < $len; $i++) {
    my $c = substr($s, $i, 1);
    if ($c eq "\n") { $line++; $stmt .= ' ' if $scope[-1] ne 'body'; next; }
    my $kind = $scope[-1];
    if ($kind eq 'body' || $kind eq 'init') {
      if ($c eq '{') { push @scope, $kind; }
      elsif ($c eq '}') {
        pop @scope;
        if ($kind eq 'body' && $scope[-1] ne 'body' && $scope[-1] ne 'init') {
          my $n = $line - $body_start + 1;
          push @long, sprintf('%s:%d %s %d', $f, $body_start, $body_name, $n) if $n > $longest;
          $stmt = ''; $stmt_line = $line;
        }
        $stmt .= "}" if $kind eq "init" && $scope[-1] ne "body" && $scope[-1] ne "init";
      }
      next;
    }
    # namespace or class level
    if ($stmt !~ /\S/) { $stmt_line = $line; }
    if ($c eq '{') {
      my $head = $stmt;
      $head =~ s/^\s+|\s+$//g;
      if ($head =~ /^(namespace\b.*|extern\s*""\s*)$/ || $head eq '') {
        push @scope, 'ns';
      } elsif ($head =~ /(^|\s)(struct|class|union|enum)\b[^=(]*$/ && $head !~ /\)\s*$/) {
        push @scope, $head =~ /\benum\b/ ? 'init' : 'class';
      } elsif ($head =~ /=\s*$/ || $head =~ /=\s*\w[\w:<>, ]*$/ || $head =~ /\w\s*$/ && $head !~ /\)/) {
        push @scope, 'init';
      } elsif ($head =~ /\)/) {
        # a function body; its name is the word before the first parameter list
        my $name = $head;
        $name =~ s/\s*:\s*\w+\s*[({].*$// if $name =~ /\)\s*:/;
        ($body_name) = $name =~ /([\w:~]+(?:operator\s*\S+)?)\s*\(/;
        $body_name //= '?';
        $body_start = $stmt_line;
        if ($f !~ m{^view/} && $body_name =~ /^View::/) {
          $outside++;
          push @outside_list, "$f:$stmt_line $body_name";
        }
        push @scope, 'body';
      } else {
        push @scope, 'init';
      }
      if ($scope[-1] eq "init") { $stmt .= "{"; next; }
      $stmt = "";
      next;
    }
    if ($c eq '}') {
      pop @scope if @scope > 1;
      $stmt = '';
      next;
    }
    if ($c eq ';') {
      my $st = $stmt;
      $st =~ s/^\s+|\s+$//g;
      $st =~ s/\s+/ /g;
      classify($f, $stmt_line, $st, $kind) if $st ne '';
      $stmt = '';
      next;
    }
    $stmt .= $c;
  }
}

sub classify {
  my ($f, $line, $st, $kind) = @_;
  return if $st =~ /^(typedef|using|template|friend|return|static_assert|public:|private:|protected:)\b/;
  $st =~ s/^(public|private|protected)\s*:\s*//;
  # A pointer to const is itself mutable: `const T* (*name)(...)`, a function
  # pointer returning a pointer to const, and `const X* name = ...`, unless the
  # pointer is const too (`* const name`).
  my $to_const = 0;
  if ($st =~ /^(static\s+)?const\b/ && $st !~ /\bconstexpr\b/) {
    my $d = $st;
    $d =~ s/\s*=.*$//;
    $d =~ s/\[[^\]]*\]//g;
    $to_const = 1 if $st =~ /\(\s*\*\s*\w+\s*\)\s*\(/;
    $to_const = 1 if $d !~ /\(/ && $d =~ /\*\s*\w+\s*$/ && $d !~ /\*\s*const\s+\w+\s*$/;
  }
  return if !$to_const && ($st =~ /^(extern\s+)?(constexpr|const)\b/ || $st =~ /\bconstexpr\b/);
  return if $st =~ /^extern\b/;    # a declaration; its definition counts
  return if $st =~ /^(struct|class|enum|union)\b/;   # a forward declaration
  if ($kind eq 'class') {
    # only static data members count, where they are defined (outside)
    return;
  }
  # function pointer variables
  if ($st =~ /\(\s*\*\s*(?:const\s+)?(\w+)\s*\)\s*\(/) {
    my $name = $1;
    return if $st =~ /\(\s*\*\s*const\s/;
    push @pointers, "$f:$line $name";
    push @mutable, "$f:$line $name";
    return;
  }
  # a function declaration: a name followed by a parameter list and nothing
  # that initialises
  my $decl = $st;
  $decl =~ s/\s*=.*$//;
  $decl =~ s/\[[^\]]*\]//g;
  return if $decl =~ /\)\s*(const|noexcept|override|final|\s)*$/ && $decl =~ /\w\s*\(/;
  return if $decl =~ /\boperator\b/;
  my ($type, $name) = $decl =~ /^(.*?)([\w:]+)\s*(?:\{.*\})?$/;
  return unless defined $name && defined $type && $type =~ /\S/;
  return if !$to_const && ($type =~ /^\s*(static\s+)?const\b/ || $type =~ /\bconst\s*$/ && $type !~ /\*\s*$/);
  return if $type =~ /\*\s*const\s*$/;
  my ($base) = $type =~ /(\w+)\s*$/;
  if (defined $base && $hook_types{$base}) { push @hook_records, "$f:$line $name"; }
  if (defined $base && $pointer_types{$base} && $type !~ /\*\s*$/) { push @pointers, "$f:$line $name"; }
  push @mutable, "$f:$line $name";
}

my $view_h = () = read_file('view/view.h') =~ /\n/g;
printf "View methods defined outside view/: %d\n", $outside;
printf "lines of view/view.h: %d\n", $view_h;
printf "global records of calls upward: %d\n", scalar @hook_records;
printf "single global function pointers: %d\n", scalar @pointers;
printf "mutable globals at namespace scope: %d\n", scalar @mutable;
printf "functions over %d lines: %d\n", $longest, scalar @long;
print "  $_\n" for @long;
if ($list) {
  print "View methods outside view/:\n";
  print "  $_\n" for @outside_list;
  print "records of calls upward:\n";
  print "  $_\n" for @hook_records;
  print "single function pointers:\n";
  print "  $_\n" for @pointers;
  print "mutable globals:\n";
  print "  $_\n" for @mutable;
}
