# shellcheck shell=bash disable=SC2154,SC2034
# The table of crafted database files shared by the scripts that put them
# through the real tools. Sourced, not run: the script sets work (a folder of
# its own), provision (vaultwell-provision) and resources before, and finds
# base (a provisioned folder with the account ada, password pw1, one saved
# slot, resources linked in), import.csv in work, and rows ("name|statements
# that craft the file from base") after.

digest() { printf '%s' "$1" | sha256sum | cut -d' ' -f1; }

# A provisioned file with the account ada (password pw1) and one saved slot.
base="$work/base"
mkdir "$base"
"$provision" "$base" >/dev/null || {
  echo "$(basename "$0"): cannot provision" >&2
  exit 1
}
sqlite3 "$base/database.db" "
INSERT INTO users_data VALUES ('ada', '$(digest pw1)', 'Ada', 'L', 'q1?', '$(digest a1)', 'q2?', '$(digest a2)');
CREATE TABLE ada_password (val_no text, fe_name text, username text, password text, ref_1 text, ref_2 text);
CREATE TABLE ada_payment (val_no text, fe_name text, card_number integer, name_on_card text, expiry_date text,
                          username text, password text);
CREATE TABLE ada_address (val_no text, fe_name text, line_1 text, line_2 text, city text, district text,
                          state text, pin_code integer);
INSERT INTO ada_password SELECT * FROM copy_password;
INSERT INTO ada_payment SELECT * FROM copy_payment;
INSERT INTO ada_address SELECT * FROM copy_address;
UPDATE ada_password SET fe_name = 'Mail', username = 'ada', password = 'secret-1' WHERE val_no = 'data_1';"
ln -s "$resources" "$base/resources"
printf 'name,url,username,password\nShop,,ada,secret-2\n' >"$work/import.csv"

endless='WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r)'
users_columns='username, password, first_name, last_name, question_1, answer_1, question_2, answer_2'
password_columns='val_no, fe_name, username, password, ref_1, ref_2'
# The text of a virtual table as the engine writes it, changed afterwards by
# other means: the engine's list still knows the table for what it is.
unusual_text() {
  echo "CREATE VIRTUAL TABLE ada_password USING fts5($password_columns);
PRAGMA writable_schema = ON;
UPDATE sqlite_schema SET sql = replace(sql, 'CREATE VIRTUAL', '$1') WHERE name = 'ada_password';"
}

# A column added with ALTER TABLE ... ADD COLUMN ... DEFAULT '<15 MiB>', as
# the engine stores it: the table's text gains the column and its default,
# and every row stored before reads the default as its value. Written through
# the schema, since a statement holding the 15 MiB text is too long for an
# argument.
large_default() {
  echo "PRAGMA writable_schema = ON;
UPDATE sqlite_schema SET sql = substr(sql, 1, length(sql) - 1) || ', note text DEFAULT ''' ||
  hex(zeroblob(7864320)) || ''')' WHERE name = '$1';"
}
# Rows of users_data beside ada's, each of which reads the default.
many_users="INSERT INTO users_data (username) $endless SELECT 'user' || n FROM r LIMIT 600;"
# Rows stored before the user names were added, so that every name reads as
# the 15 MiB default: the user-name list would read 600 of them.
default_names="DROP TABLE users_data; CREATE TABLE users_data (pad INTEGER PRIMARY KEY);
INSERT INTO users_data $endless SELECT n FROM r LIMIT 600; PRAGMA writable_schema = ON;
UPDATE sqlite_schema SET sql = 'CREATE TABLE users_data (pad INTEGER PRIMARY KEY, username text DEFAULT ''' ||
  hex(zeroblob(7864320)) || ''', password text, first_name text, last_name text, question_1 text, answer_1 text,
  question_2 text, answer_2 text)' WHERE name = 'users_data';"

# A value of 400 MB computed from a few bytes of schema, for every row read.
huge="printf('%.*c', 400000000, 'x')"
# A generated column zz of that value added to a table's text, as the engine
# would store it, without the engine computing it for every row as ALTER
# TABLE does.
generated_column() {
  echo "PRAGMA writable_schema = ON;
UPDATE sqlite_schema SET sql = substr(sql, 1, length(sql) - 1) || ', zz AS (' || '$(printf '%s' "$huge" | sed "s/'/''/g")' || ') VIRTUAL)' WHERE name = '$1';"
}

# name | statements that craft the file
rows=(
  "a 15 MiB default in users_data|$many_users $(large_default users_data)"
  "a 15 MiB default for every user name|$default_names"
  "users_data as a view|ALTER TABLE users_data RENAME TO kept; CREATE VIEW users_data AS SELECT * FROM kept;"
  "users_data as an endless view|DROP TABLE users_data; CREATE VIEW users_data ($users_columns) AS $endless SELECT 'ada', '$(digest pw1)', '', '', '', '', '', '' FROM r;"
  "a template as an endless view|DROP TABLE copy_password; CREATE VIEW copy_password ($password_columns) AS $endless SELECT 'data_' || n, 'empty', NULL, NULL, NULL, NULL FROM r;"
  "a trigger on ada_password|CREATE TABLE taken (x); CREATE TRIGGER t AFTER UPDATE ON ada_password BEGIN INSERT INTO taken VALUES (new.password); UPDATE ada_password SET password = 'x' WHERE val_no = new.val_no; END;"
  "a trigger on ada_payment|CREATE TABLE taken (x); CREATE TRIGGER t BEFORE UPDATE ON ada_payment BEGIN INSERT INTO taken VALUES (new.card_number); END;"
  "a trigger on ada_address|CREATE TABLE taken (x); CREATE TRIGGER t AFTER UPDATE ON ada_address BEGIN INSERT INTO taken VALUES (new.line_1); END;"
  "an endless trigger|CREATE TRIGGER t AFTER UPDATE ON ada_password BEGIN SELECT count(*) FROM ($endless SELECT n FROM r); END;"
  "a virtual table|DROP TABLE ada_password; CREATE VIRTUAL TABLE ada_password USING fts5($password_columns); INSERT INTO ada_password SELECT * FROM copy_password;"
  "a virtual table made with a tab|DROP TABLE ada_password; $(unusual_text "CREATE'||char(9)||'VIRTUAL")"
  "a virtual table made with a comment|DROP TABLE ada_password; $(unusual_text 'CREATE /* plain */ VIRTUAL')"
  "a virtual table made with two spaces|DROP TABLE ada_password; $(unusual_text 'CREATE  VIRTUAL')"
  "a template as a virtual table with two spaces|DROP TABLE copy_password; CREATE VIRTUAL TABLE copy_password USING fts5($password_columns); INSERT INTO copy_password SELECT 'data_' || value, 'empty', NULL, NULL, NULL, NULL FROM (WITH RECURSIVE k(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM k WHERE value < 48) SELECT value FROM k); PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, 'CREATE VIRTUAL', 'CREATE  VIRTUAL') WHERE name = 'copy_password';"
  "a generated column in users_data|$(generated_column users_data)"
  "a generated user name|DROP TABLE users_data; CREATE TABLE users_data (username text AS ($huge) VIRTUAL, password text, first_name text, last_name text, question_1 text, answer_1 text, question_2 text, answer_2 text); INSERT INTO users_data (password) VALUES ('$(digest pw1)');"
  "a generated column in ada_password|$(generated_column ada_password)"
  "a generated password in ada_password|DROP TABLE ada_password; CREATE TABLE ada_password (val_no text, fe_name text, username text, password text AS ($huge) VIRTUAL, ref_1 text, ref_2 text); INSERT INTO ada_password (val_no, fe_name) SELECT val_no, fe_name FROM copy_password;"
  "a stored generated column in ada_address|DROP TABLE ada_address; CREATE TABLE ada_address (val_no text, fe_name text, line_1 text, line_2 text, city text, district text, state text, pin_code integer, zz text AS (upper(fe_name)) STORED); INSERT INTO ada_address (val_no, fe_name) SELECT val_no, fe_name FROM copy_address;"
  "a generated column in a template|$(generated_column copy_payment)"
  "a table name with control characters|PRAGMA writable_schema = ON; INSERT INTO sqlite_schema VALUES ('table', char(27) || ']0;owned' || char(7) || char(27) || '[2J', 'x', 0, 'CREATE TABLE broken (');"
)
