-- The source database of the example: what the target should become.
CREATE TABLE customer (
    id INT NOT NULL PRIMARY KEY,
    name VARCHAR(80) NOT NULL,
    email VARCHAR(120) NULL
);
CREATE INDEX customer_name ON customer (name);
INSERT INTO customer VALUES (1, 'Ada', 'ada@example.org'), (2, 'Brian', NULL), (3, 'Chen', 'chen@example.org');

CREATE TABLE product (
    id INT NOT NULL PRIMARY KEY,
    title VARCHAR(100) NOT NULL,
    price DECIMAL(10, 2) NOT NULL
);
INSERT INTO product VALUES (1, 'Kettle', 24.50), (2, 'Teapot', 18.00);

-- Only in the source.
CREATE TABLE invoice (
    id INT NOT NULL PRIMARY KEY,
    customer_id INT NOT NULL,
    total DECIMAL(10, 2) NOT NULL
);
INSERT INTO invoice VALUES (1, 1, 24.50), (2, 3, 36.00);
