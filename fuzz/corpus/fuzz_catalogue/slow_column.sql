CREATE TABLE entry_values(entry_id INTEGER NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL);
CREATE INDEX entry_values_by_name ON entry_values(entry_id, name);
CREATE TABLE entry_points(entry_id INTEGER NOT NULL, point_name TEXT NOT NULL, point_type TEXT NOT NULL);
CREATE TABLE point_values(entry_id INTEGER NOT NULL, point_name TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL);
CREATE TABLE entries(id INTEGER PRIMARY KEY, pipe_spec TEXT, ordinal INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) INSERT INTO entries(pipe_spec, ordinal) SELECT 'P1', i FROM n;
ALTER TABLE entries ADD COLUMN type_code TEXT GENERATED ALWAYS AS (substr(replace(replace(printf('%.*c', 30000 + ordinal % 2, 'x'), 'x', 'yy'), 'y', 'x'), 1, 0) || 'ZEL-PFLG') VIRTUAL;
